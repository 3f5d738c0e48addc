// The check of the page's scripts, run by scripts/web_test.sh (and so in
// CI): ESLint's recommended rules, a few that catch what review misses, and
// the layout the scripts are written in (two-space indents, single quotes,
// semicolons, lines of at most 100 characters).
//
//   web/tests/node_modules/.bin/eslint --config web/tests/eslint.config.mjs web
import js from '@eslint/js';
import stylistic from '@stylistic/eslint-plugin';
import globals from 'globals';

const layout = {
  plugins: {'@stylistic': stylistic},
  rules: {
    '@stylistic/indent': ['error', 2, {SwitchCase: 1, flatTernaryExpressions: true,
      ignoredNodes: ['ConditionalExpression *']}],
    '@stylistic/quotes': ['error', 'single', {avoidEscape: true}],
    '@stylistic/semi': ['error', 'always'],
    '@stylistic/max-len': ['error', {code: 100}],
    '@stylistic/comma-dangle': ['error', 'always-multiline'],
    '@stylistic/no-trailing-spaces': 'error',
    '@stylistic/eol-last': 'error',
    '@stylistic/brace-style': ['error', '1tbs'],
    '@stylistic/object-curly-spacing': ['error', 'never'],
    '@stylistic/keyword-spacing': 'error',
    '@stylistic/space-infix-ops': 'error',
  },
};

const careful = {
  rules: {
    'eqeqeq': 'error',
    'no-var': 'error',
    'prefer-const': 'error',
    'no-implicit-globals': 'error',
    'no-unused-vars': ['error', {args: 'after-used'}],
    'no-shadow': 'error',
    'curly': 'error',
  },
};

export default [
  {ignores: ['**/node_modules/**']},
  js.configs.recommended,
  careful,
  layout,
  {
    // The page: a classic script in a browser, beside the module's script.
    files: ['**/zarvo.js'],
    languageOptions: {
      sourceType: 'script',
      ecmaVersion: 2022,
      globals: {...globals.browser, createZarvoModule: 'readonly'},
    },
  },
  {
    // The picture worker: a classic script in a worker, after the picture
    // module's script.
    files: ['**/picture_worker.js'],
    languageOptions: {
      sourceType: 'script',
      ecmaVersion: 2022,
      globals: {...globals.worker, createZarvoPicture: 'readonly'},
    },
  },
  {
    // The build's own node scripts.
    files: ['**/embed_worker.mjs'],
    languageOptions: {
      sourceType: 'module',
      ecmaVersion: 2022,
      globals: globals.node,
    },
  },
  {
    // The tests and the benchmark: node modules that drive Chromium, with
    // functions that run in the page (hence the browser's globals too).
    files: ['**/tests/*.mjs'],
    languageOptions: {
      sourceType: 'module',
      ecmaVersion: 2022,
      globals: {...globals.node, ...globals.browser},
    },
  },
];
